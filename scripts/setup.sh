#!/usr/bin/env bash
# Installs what the station needs from Debian's packages; a second run installs nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | sed '/^\s*$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The number-format tests run a session under the Brazilian locale, as a
# plant's server may: generate it when the machine lacks it.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  echo "setup: generating the pt_BR.UTF-8 locale"
  $sudo localedef -i pt_BR -c -f UTF-8 pt_BR.UTF-8
fi
