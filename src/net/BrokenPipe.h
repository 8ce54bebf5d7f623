#pragma once

// A write to a connection the peer has closed raises SIGPIPE, whose default ends the process
// without a word. OpenSSL writes to its sockets with plain write(), so the signal is ignored for
// the whole process and such a write fails with EPIPE, as an error the caller reports.
void IgnoreBrokenPipes();
