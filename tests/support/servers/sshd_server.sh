#!/usr/bin/env bash
# OpenSSH's sshd for the tests, unpacked from Debian's openssh-server, in the foreground on
# 127.0.0.1 with a host key of its own. The test's own user logs in with DIR/user_key (passphrase
# "key phrase") and nothing else; SFTP is the built-in one. DIR/upload is the folder to publish to.
#
# usage: sshd_server.sh DIR [PORT]
# Prints "FINGERPRINT SHA256:..." (the host key's) and "PORT <n>" first. The privilege separation
# user "sshd" comes from nss_wrapper rather than the machine's passwd file.
set -euo pipefail
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
sshd=$(cd "$here/../../../.test-servers/openssh-server/usr/sbin" && pwd)/sshd
port=${2:-$(/usr/bin/python3 "$here/free_port.py")}
user=$(id -un) uid=$(id -u) gid=$(id -g)
mkdir -p "$dir/upload"
[ -f "$dir/host_key" ] || ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key"
[ -f "$dir/user_key" ] || ssh-keygen -q -t ed25519 -N 'key phrase' -f "$dir/user_key"
cp "$dir/user_key.pub" "$dir/authorized_keys"
{
  echo "root:x:0:0:root:/root:/bin/sh"
  [ "$uid" -ne 0 ] && echo "$user:x:$uid:$gid:test user:$dir:/bin/sh"
  echo "sshd:x:65534:65534:privilege separation:/run/sshd:/usr/sbin/nologin"
} > "$dir/passwd"
{
  echo "root:x:0:"
  [ "$gid" -ne 0 ] && echo "$user:x:$gid:"
  echo "nogroup:x:65534:"
} > "$dir/group"
cat > "$dir/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $dir/host_key
PidFile none
UsePAM no
StrictModes no
AuthorizedKeysFile $dir/authorized_keys
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
Subsystem sftp internal-sftp
LogLevel INFO
CONF
# Its privilege separation needs this empty folder; the root of a machine without sshd lacks it.
[ -d /run/sshd ] || mkdir -p /run/sshd 2>/dev/null || true
echo "FINGERPRINT $(ssh-keygen -l -E sha256 -f "$dir/host_key.pub" | cut -d' ' -f2)"
echo "PORT $port"
export LD_PRELOAD=/usr/lib/x86_64-linux-gnu/libnss_wrapper.so
export NSS_WRAPPER_PASSWD=$dir/passwd NSS_WRAPPER_GROUP=$dir/group
exec "$sshd" -D -e -f "$dir/sshd_config"
