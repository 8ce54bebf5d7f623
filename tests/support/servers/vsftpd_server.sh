#!/usr/bin/env bash
# vsftpd for the tests, in the foreground, serving DIR/root to anonymous guests with a writable
# DIR/root/upload (vsftpd refuses a writable root). Prints "PORT <n>" first; the port may take a
# moment to open.
#
# usage: vsftpd_server.sh DIR [ADDRESS [CERT KEY [LINE...]]]
#   ADDRESS   where it listens: 127.0.0.1 (default), ::1, or an address of a test namespace
#   CERT KEY  explicit TLS (AUTH TLS) demanded for the login and every data connection, and data
#             connections that resume the control connection's TLS session; two empty words for
#             none
#   LINE      more lines of its configuration, for example "deny_file={.*}"
# Active and passive data connections are both served.
set -euo pipefail
dir=$1
address=${2:-127.0.0.1}
certificate=${3:-}
key=${4:-}
shift $(($# < 4 ? $# : 4))
# A free port below 32768, as the program's port field ends at 32767.
port=$(/usr/bin/python3 -c '
import random, socket, sys
family = socket.AF_INET6 if ":" in sys.argv[1] else socket.AF_INET
while True:
    s = socket.socket(family)
    try:
        s.bind((sys.argv[1], random.randint(20000, 32767)))
        break
    except OSError:
        s.close()
print(s.getsockname()[1])' "$address")
mkdir -p "$dir/root/upload" "$dir/empty"
chmod 555 "$dir/root"
chmod 777 "$dir/root/upload"
chmod 755 "$dir/empty"
if [[ $address == *:* ]]; then
  listen="listen=NO
listen_ipv6=YES
listen_address6=$address"
else
  listen="listen=YES
listen_address=$address"
fi
tls="ssl_enable=NO"
if [ -n "$certificate" ]; then
  # The guests log in, so the guests' forcing options stand for force_local_logins_ssl.
  tls="ssl_enable=YES
rsa_cert_file=$certificate
rsa_private_key_file=$key
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
force_local_logins_ssl=YES
force_local_data_ssl=YES
require_ssl_reuse=YES
ssl_sslv2=NO
ssl_sslv3=NO"
fi
cat > "$dir/vsftpd.conf" <<CONF
$listen
listen_port=$port
background=NO
anonymous_enable=YES
anon_root=$dir/root
no_anon_password=YES
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_mkdir_write_enable=YES
anon_umask=022
local_enable=NO
pasv_enable=YES
port_enable=YES
connect_from_port_20=NO
seccomp_sandbox=NO
secure_chroot_dir=$dir/empty
xferlog_enable=NO
ftp_username=daemon
$tls
$(printf '%s\n' "$@")
CONF
echo "PORT $port"
# The copy unpacked by the test command, never a system service.
exec "$(dirname "$0")/../../../.test-servers/vsftpd/usr/sbin/vsftpd" "$dir/vsftpd.conf"
