#pragma once

#include <QString>
#include <gst/gst.h>

// Where the PipeWire daemon of this session listens, found as libpipewire finds it.
namespace PipeWireSocket {

QString Path();
// Which daemon listens there: the socket's device, inode and the moment it was made, "" while
// there is none. A daemon that
// restarts makes a socket of its own, so the identity changes even when the path stays.
QString Identity();
// PipeWire's sources share one connection to the daemon per process, kept while any of them
// lives; a stream whose stop still waits for a daemon that went away would hand the dead
// connection on to the next one. This gives a PipeWire source a connection of its own, closed
// with it; other sources are left as they are.
void GiveOwnConnection(GstElement* source);
// A copy of the source's own connection (close it), -1 when it has none. Shutting it down ends
// every wait of the source on the daemon at once.
int CopyOwnConnection(GstElement* source);

}  // namespace PipeWireSocket
