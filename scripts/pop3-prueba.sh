#!/usr/bin/env bash
# A real POP3 server (dovecot) for the mail tests, on 127.0.0.1, in a folder of its own.
#   pop3-prueba.sh PORT FOLDER USER PASSWORD
# Each login is logged to FOLDER/dovecot.log. Prints LISTO once it listens; runs in the
# foreground until it is killed.
set -euo pipefail
puerto=$1 carpeta=$(realpath "$2") usuario=$3 clave=$4
mkdir -p "$carpeta/run"
printf '%s:{PLAIN}%s\n' "$usuario" "$clave" > "$carpeta/users"
# dovecot refuses to open mail as root: then the mailbox belongs to its own user, in a folder
# that user can reach.
buzones=$carpeta/home
uid=$(id -u) gid=$(id -g)
if [ "$uid" = 0 ]; then
  buzones=$(mktemp -d /tmp/pop3-prueba.XXXXXX)
  chmod 755 "$buzones"
  uid=$(id -u dovecot) gid=$(id -g dovecot)
fi
mkdir -p "$buzones/$usuario/Maildir/"{cur,new,tmp}
chown -R "$uid:$gid" "$buzones/$usuario"
cat > "$carpeta/dovecot.conf" <<CONF
base_dir = $carpeta/run
state_dir = $carpeta/run
log_path = $carpeta/dovecot.log
protocols = pop3
listen = 127.0.0.1
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain login
auth_verbose = yes
verbose_proctitle = no
first_valid_uid = 0
pop3_uidl_format = %08Xu%08Xv
mail_location = maildir:$buzones/%u/Maildir
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $carpeta/users
}
userdb {
  driver = static
  args = uid=$uid gid=$gid home=$buzones/%u
}
service pop3-login {
  inet_listener pop3 {
    port = $puerto
  }
  inet_listener pop3s {
    port = 0
  }
}
service anvil {
  chroot =
}
# The auth processes read the password file of this folder, which may be private to us.
service auth {
  user = $(id -un)
}
service auth-worker {
  user = $(id -un)
}
CONF
/usr/sbin/dovecot -F -c "$carpeta/dovecot.conf" &
hijo=$!
trap 'kill $hijo 2>/dev/null; wait $hijo 2>/dev/null; [ "$buzones" = "$carpeta/home" ] || rm -rf "$buzones"' TERM INT EXIT
for _ in $(seq 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null; then
    echo LISTO
    wait $hijo
    exit $?
  fi
  kill -0 $hijo 2>/dev/null || { cat "$carpeta/dovecot.log" >&2; exit 1; }
  sleep 0.1
done
echo "dovecot no escucha en $puerto" >&2
exit 1
