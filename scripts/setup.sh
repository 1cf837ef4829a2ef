#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing, without recommended extras)
# and generates the it_IT.UTF-8 locale that the decimal-comma tests run under. Given a list
# file, it installs the missing packages of that list instead, and nothing else:
#   scripts/setup.sh [list (default scripts/packages.txt)]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list=${1:-$here/packages.txt}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

mapfile -t pkgs < <(sed -e 's/#.*//' -e 's/^\s*//' -e 's/\s*$//' "$list" | sed '/^$/d')
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The locale serves the tests: a list of its own (the package's) does without it.
[ $# -eq 0 ] || exit 0

if ! locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8'; then
  echo "Generating the it_IT.UTF-8 locale"
  if grep -q '^#\s*it_IT.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $sudo sed -i 's/^#\s*\(it_IT.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'it_IT.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen
fi
