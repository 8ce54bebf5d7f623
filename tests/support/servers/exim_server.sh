#!/usr/bin/env bash
# Exim on 127.0.0.1 for the tests, in the foreground: a real mail server that delivers every
# message to DIR/Maildir and takes AUTH LOGIN for the user "webcam" with the password "s3cret"
# (checked against a crypt() file).
#
# usage: exim_server.sh DIR CERT KEY [LOGIN]
# It offers STARTTLS on PORT and speaks TLS from the first byte on the IMPLICIT port.
#   LOGIN  the login it offers: "login" (AUTH LOGIN, the default; it takes mail from anyone),
#          "plain" (AUTH PLAIN only) or "cram" (CRAM-MD5 only); these two take recipients only
#          after a login, as a mail server that relays does

#
# Prints "IMPLICIT <m>" and "PORT <n>" first, in this order (both below 10000, as the program's
# port field ends at 9999); the ports may take a moment to open. The unpacked binary looks up its compiled-in
# user "Debian-exim": nss_wrapper gives it one, the test's own user, or "nobody" under root
# (Exim delivers nothing as root).
set -euo pipefail
dir=$1 cert=$2 key=$3 login=${4:-login}
exim=$(cd "$(dirname "$0")/../../../.test-servers/exim4/usr/sbin" && pwd)/exim4
read -r port tlsport < <(/usr/bin/python3 -c '
import random, socket
held = []
while len(held) < 2:
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", random.randint(2000, 9999)))
        held.append(s)
    except OSError:
        s.close()
print(*(s.getsockname()[1] for s in held))')

uid=$(id -u) gid=$(id -g)
[ "$uid" -eq 0 ] && uid=65534 gid=65534
mkdir -p "$dir/spool" "$dir/log" "$dir/Maildir"
cp "$cert" "$dir/cert.pem"
cp "$key" "$dir/key.pem"
echo "Debian-exim:x:$uid:$gid:exim:$dir:/bin/false" > "$dir/passwd"
echo "root:x:0:0:root:/root:/bin/false" >> "$dir/passwd"
echo "Debian-exim:x:$gid:" > "$dir/group"
echo "root:x:0:" >> "$dir/group"
echo "webcam: $(openssl passwd -6 s3cret)" > "$dir/logins"

authenticator() {
  case $login in
    login) cat <<AUTH
login:
  driver = plaintext
  public_name = LOGIN
  server_prompts = Username:: : Password::
  server_condition = \${if crypteq{\$auth2}{\${lookup{\$auth1}lsearch{$dir/logins}}}}
  server_set_id = \$auth1
AUTH
    ;;
    plain) cat <<AUTH
plain:
  driver = plaintext
  public_name = PLAIN
  server_prompts = :
  server_condition = \${if crypteq{\$auth3}{\${lookup{\$auth2}lsearch{$dir/logins}}}}
  server_set_id = \$auth2
AUTH
    ;;
    cram) cat <<AUTH
cram:
  driver = cram_md5
  public_name = CRAM-MD5
  server_secret = \${if eq{\$auth1}{webcam}{s3cret}fail}
  server_set_id = \$auth1
AUTH
    ;;
  esac
}

cat > "$dir/exim.conf" <<CONF
keep_environment = LD_PRELOAD : NSS_WRAPPER_PASSWD : NSS_WRAPPER_GROUP
exim_path = $exim
spool_directory = $dir/spool
log_file_path = $dir/log/%slog
pid_file_path = $dir/exim.pid
primary_hostname = mail.test
log_selector = +smtp_connection
local_interfaces = 127.0.0.1
daemon_smtp_ports = $port : $tlsport
tls_on_connect_ports = $tlsport
tls_advertise_hosts = *
tls_certificate = $dir/cert.pem
tls_privatekey = $dir/key.pem
host_lookup =
rfc1413_hosts =
acl_smtp_rcpt = ${login}_rcpt
acl_smtp_data = accept

begin acl
login_rcpt:
  accept
plain_rcpt:
  accept authenticated = *
  deny message = relay not permitted (authenticate first)
cram_rcpt:
  accept authenticated = *
  deny message = relay not permitted (authenticate first)

begin routers
everyone:
  driver = accept
  transport = maildir

begin transports
maildir:
  driver = appendfile
  directory = $dir/Maildir
  maildir_format
  create_directory
  user = Debian-exim
  group = Debian-exim

begin authenticators
$(authenticator)
CONF
# Exim reads a configuration only when root owns it and nobody else can write it.
chmod 644 "$dir/exim.conf"
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$dir"
  chown -R "$uid:$gid" "$dir/spool" "$dir/log" "$dir/Maildir" "$dir/cert.pem" "$dir/key.pem" "$dir/logins"
fi

# The TLS port first: the tests take the server as started once they have read its port.
echo "IMPLICIT $tlsport"
echo "PORT $port"
export LD_PRELOAD=/usr/lib/x86_64-linux-gnu/libnss_wrapper.so
export NSS_WRAPPER_PASSWD=$dir/passwd NSS_WRAPPER_GROUP=$dir/group
exec "$exim" -C "$dir/exim.conf" -bdf -odi
