#!/usr/bin/env bash
# pure-ftpd for the tests, in the foreground, serving DIR/root to the user webcam (password
# s3cret), a virtual user of its own password database. Prints "PORT <n>" first; the port may
# take a moment to open.
#
# usage: pureftpd_server.sh DIR ADDRESS [OPTION...]
#   OPTION   more of pure-ftpd's options, for example -x (no names beginning with a dot)
set -euo pipefail
dir=$1
address=$2
shift 2
bin="$(dirname "$0")/../../../.test-servers/pure-ftpd/usr"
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
mkdir -p "$dir/root"
# The sessions run as another user, who must reach the folder.
chmod 755 "$dir"
chmod 777 "$dir/root"
# Root runs the sessions as nobody; anyone else as themselves.
uid=$(id -u)
gid=$(id -g)
[ "$uid" -eq 0 ] && uid=65534 gid=65534
# The database's source, written as pure-pw writes it (its prompt wants a terminal).
echo "webcam:$(openssl passwd -6 s3cret):$uid:$gid::$dir/root::::::::::::" > "$dir/pureftpd.passwd"
"$bin/bin/pure-pw" mkdb "$dir/pureftpd.pdb" -f "$dir/pureftpd.passwd"
echo "PORT $port"
# The copy unpacked by the test command, never a system service.
exec "$bin/sbin/pure-ftpd" -S "$address,$port" -l "puredb:$dir/pureftpd.pdb" -E -H -u 1 -Y 0 "$@"
