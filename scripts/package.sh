#!/usr/bin/env bash
# Builds the Debian package of HIDROVAL into build/ (hidroval_<version>_<arch>.deb),
# checks it with lintian, checks that it holds exactly the files `cmake --install`
# puts under /usr, and starts both programs from the package's own files, unpacked
# into a scratch folder, as a user whose home is a fresh folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
"$root/scripts/install-deps.sh" package
"$root/scripts/build.sh"

cd "$build"
rm -f hidroval_*.deb
cpack -G DEB
deb="$(ls "$build"/hidroval_*.deb)"
echo "Paquete: $deb"
dpkg-deb --info "$deb"

# No errors; the warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The package's files are the ones the install rules put under /usr.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort > "$scratch/packaged"
DESTDIR="$scratch/installed" cmake --install "$build" --prefix /usr >/dev/null
(cd "$scratch/installed" && find . ! -type d | sed 's|^\./||' | sort) > "$scratch/install-rules"
if ! diff -u "$scratch/install-rules" "$scratch/packaged"; then
  echo "El paquete no tiene los archivos que instala cmake --install" >&2
  exit 1
fi

# The programs run from the unpacked package.
dpkg-deb -x "$deb" "$scratch/root"
usr="$scratch/root/usr"
home="$scratch/home"
mkdir -p "$home"
# env runs the program in its own place, so $! below is the program itself.
as_user=(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home"
         QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox)
database="$home/.local/share/HIDROVAL/HIDROVAL.sqlite"
settings="$home/.config/HIDROVAL/HIDROVAL.INI"
cache="$home/.cache/HIDROVAL/MapCache"
before="$(cd "$scratch/root" && find . -printf '%p %s %T@ %m\n' | sort)"

"${as_user[@]}" "$usr/bin/HIDROVAL" > "$scratch/HIDROVAL.log" 2>&1 &
program=$!
for _ in $(seq 1 240); do
  if [ -f "$database" ] && [ -d "$cache" ]; then break; fi
  if ! kill -0 "$program" 2>/dev/null; then break; fi
  sleep 0.5
done
if ! kill -0 "$program" 2>/dev/null || [ ! -f "$database" ]; then
  cat "$scratch/HIDROVAL.log" >&2
  echo "HIDROVAL no llegó a abrir la base de datos del usuario" >&2
  exit 1
fi
kill -TERM "$program"
wait "$program"
grep -q "Data Source=$database;" "$settings"
"${as_user[@]}" "$usr/bin/hidroval-cli" recalc "$database"

after="$(cd "$scratch/root" && find . -printf '%p %s %T@ %m\n' | sort)"
if [ "$before" != "$after" ]; then
  echo "El programa escribió dentro de la carpeta instalada" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi
echo "Paquete comprobado: $deb"
