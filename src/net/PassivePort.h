#pragma once

#include <string>

// The port a server names for a passive data connection: in an EPSV reply "(|||port|)" (RFC
// 2428) or a PASV reply "(h1,h2,h3,h4,p1,p2)". The address a PASV reply names is never used: data
// goes to the control connection's peer. Raises a NetError when the reply names no valid port.
namespace PassivePort {

int FromEpsv(const std::string& reply);
int FromPasv(const std::string& reply);

}  // namespace PassivePort
