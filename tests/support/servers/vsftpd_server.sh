#!/usr/bin/env bash
# vsftpd on 127.0.0.1 for the tests, in the foreground, serving DIR/root to anonymous guests with
# a writable DIR/root/upload (vsftpd refuses a writable root). Prints "PORT <n>" first; the port
# may take a moment to open.
set -euo pipefail
dir=$1
# A free port below 32768, as the program's port field ends at 32767.
port=$(/usr/bin/python3 -c '
import random, socket
while True:
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", random.randint(20000, 32767)))
        break
    except OSError:
        s.close()
print(s.getsockname()[1])')
mkdir -p "$dir/root/upload" "$dir/empty"
chmod 555 "$dir/root"
chmod 777 "$dir/root/upload"
chmod 755 "$dir/empty"
cat > "$dir/vsftpd.conf" <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
anon_root=$dir/root
no_anon_password=YES
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_umask=022
local_enable=NO
pasv_enable=NO
port_enable=YES
connect_from_port_20=NO
seccomp_sandbox=NO
secure_chroot_dir=$dir/empty
xferlog_enable=NO
ftp_username=daemon
CONF
echo "PORT $port"
# The copy unpacked by the test command, never a system service.
exec "$(dirname "$0")/../../../.test-servers/vsftpd/usr/sbin/vsftpd" "$dir/vsftpd.conf"
