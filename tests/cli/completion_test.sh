#!/usr/bin/env bash
# The bash completion of asrkit: each case is the words of a command line, the
# last one being completed, and the candidates it must offer. Run once with
# the script alone and once over bash-completion's helpers when installed.
set -uo pipefail
script=$(realpath "$1") || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch level1.asr level2.asr notes.txt out.asr
mkdir levels

failures=0
# check "EXPECTED CANDIDATES" WORD...
check() {
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _asrkit asrkit "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed 's|/$||' | LC_ALL=C sort | xargs)
  if [[ $got != "$expected" ]]; then
    echo "FAIL ($mode) '$*': got '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

run_cases() {
  check "check convert diff export-all export-chunk export-payload export-payloads find import-chunk import-image import-payload import-sound info list pack unpack" asrkit ""
  check "--help --version" asrkit --
  check "export-payload export-payloads" asrkit export-p
  check "--help --json" asrkit list --
  check "--help --png" asrkit export-payload -
  check "--compression --help --output -o" asrkit import-chunk -
  check "keep none zbb zlb" asrkit import-chunk level1.asr 1 notes.txt --compression ""
  check "zbb zlb" asrkit pack levels --compression = z
  check "none zbb zlb" asrkit convert level1.asr --compression ""
  check "out.asr" asrkit convert level1.asr --compression zlb -o ou
  check "" asrkit convert level1.asr --compression zlb ""
  check "level1.asr level2.asr levels" asrkit list lev
  check "" asrkit list level1.asr ""
  check "" asrkit export-chunk level1.asr ""
  check "" asrkit export-chunk level1.asr 2 ""
  check "notes.txt" asrkit import-chunk level1.asr 3 no
  check "out.asr" asrkit import-payload -o ou
  check "out.asr" asrkit import-payload level1.asr --output = ou
  check "notes.txt" asrkit import-payload --output = out.asr level1.asr 2 n
  check "notes.txt" asrkit import-chunk -o out.asr level1.asr 1 n
  check "levels" asrkit unpack level1.asr lev
  check "--force --help --png -f" asrkit unpack -
  check "--compression --help --output --resize -o" asrkit import-image -
  check "notes.txt" asrkit import-image level1.asr 2 no
  check "out.asr" asrkit import-image --resize level1.asr 2 notes.txt -o ou
  check "--compression --help --output --resample -o" asrkit import-sound -
  check "notes.txt" asrkit import-sound --resample level1.asr 2 no
  check "levels" asrkit pack lev
  check "--compression --convert-sounds --help --output -o" asrkit pack -
  check "out.asr" asrkit pack levels -o ou
  check "" asrkit find ""
  check "level1.asr level2.asr levels" asrkit find rock lev
  check "level1.asr level2.asr levels" asrkit find rock level1.asr lev
  check "--help --json --kind --tag" asrkit find rock -
  check "dds file wav" asrkit find rock --kind ""
  check "level1.asr level2.asr levels" asrkit find --kind dds rock lev
  check "" asrkit find --tag TXST ""
  check "level1.asr level2.asr levels" asrkit diff level1.asr level
  check "--help --json --moves" asrkit diff -
  check "" asrkit frobnicate ""
}

# shellcheck source=../../data/completion/asrkit.bash
source "$script" || exit 1
mode=alone
run_cases
helpers=/usr/share/bash-completion/bash_completion
if [[ -r $helpers ]]; then
  # shellcheck disable=SC1090
  source "$helpers"
  # shellcheck source=../../data/completion/asrkit.bash
  source "$script" || exit 1
  mode=bash-completion
  run_cases
fi

if ((failures > 0)); then
  echo "$failures failed"
  exit 1
fi
echo "completion: every case passed ($mode last)"
