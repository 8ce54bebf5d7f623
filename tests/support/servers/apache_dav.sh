#!/usr/bin/env bash
# Apache httpd with mod_dav for the tests, unpacked from Debian's apache2, in the foreground on
# 127.0.0.1: DIR/dav is served as a WebDAV share at /dav/ to the user "webcam" with the password
# "s3cret", by HTTP basic login, or by digest login at /digest/ (the same folder).
#
# usage: apache_dav.sh DIR [PORT [CERT KEY]]
#   PORT       0 or absent: a free one
#   CERT KEY   HTTPS with this certificate
# Prints "PORT <n>" first; the port may take a moment to open. Each request leaves a line in
# DIR/access.log: "METHOD path status".
set -euo pipefail
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
apache=$(cd "$here/../../../.test-servers/apache2/usr" && pwd)
port=${2:-0}
[ "$port" = 0 ] && port=$(/usr/bin/python3 "$here/free_port.py")
certificate=${3:-} key=${4:-}
tls=""
[ -n "$certificate" ] && tls="LoadModule socache_shmcb_module $apache/lib/apache2/modules/mod_socache_shmcb.so
LoadModule ssl_module $apache/lib/apache2/modules/mod_ssl.so
SSLEngine on
SSLCertificateFile $certificate
SSLCertificateKeyFile $key
SSLSessionCache none"
mkdir -p "$dir/dav" "$dir/run" "$dir/lock"
chmod 777 "$dir" "$dir/dav" "$dir/lock" "$dir/run"
echo "webcam:{SHA}$(printf s3cret | openssl dgst -sha1 -binary | base64)" > "$dir/basic"
echo "webcam:webcams:$(printf webcam:webcams:s3cret | md5sum | cut -d' ' -f1)" > "$dir/digest"
modules=$apache/lib/apache2/modules
user=""
[ "$(id -u)" -eq 0 ] && user="User nobody
Group nogroup"
cat > "$dir/httpd.conf" <<CONF
ServerRoot $dir
ServerName 127.0.0.1
Listen 127.0.0.1:$port
PidFile $dir/run/httpd.pid
DefaultRuntimeDir $dir/run
Mutex file:$dir/run
ErrorLog /dev/stderr
LogLevel warn
$user
LoadModule mpm_event_module $modules/mod_mpm_event.so
LoadModule authn_core_module $modules/mod_authn_core.so
LoadModule authn_file_module $modules/mod_authn_file.so
LoadModule authz_core_module $modules/mod_authz_core.so
LoadModule authz_user_module $modules/mod_authz_user.so
LoadModule auth_basic_module $modules/mod_auth_basic.so
LoadModule auth_digest_module $modules/mod_auth_digest.so
LoadModule alias_module $modules/mod_alias.so
LoadModule dav_module $modules/mod_dav.so
LoadModule dav_fs_module $modules/mod_dav_fs.so
$tls
StartServers 1
ServerLimit 1
ThreadsPerChild 8
MaxRequestWorkers 8
CustomLog $dir/access.log "%m %U %>s"
DavLockDB $dir/lock/DavLock
Alias /dav $dir/dav
Alias /digest $dir/dav
<Directory />
  Require all denied
</Directory>
<Location /dav>
  Dav On
  AuthType Basic
  AuthName webcams
  AuthUserFile $dir/basic
  Require valid-user
</Location>
<Location /digest>
  Dav On
  AuthType Digest
  AuthName webcams
  AuthDigestProvider file
  AuthUserFile $dir/digest
  Require valid-user
</Location>
CONF
echo "PORT $port"
# One process (-X), so that ending it leaves no worker behind.
exec "$apache/sbin/apache2" -f "$dir/httpd.conf" -X
