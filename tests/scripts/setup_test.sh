#!/usr/bin/env bash
# scripts/setup.sh as a user without root sees it, and as root: with a
# package missing, with and without a sudo that may install, without dpkg,
# and with the check switched off. Nothing is installed: dpkg-query,
# apt-get and sudo are stand-ins on a PATH of their own that say what they
# were asked, and the PATH holds nothing else but the few tools the script
# uses, so that the system's own sudo or dpkg cannot be reached.
#
# Usage: setup_test.sh SOURCE_DIR user|root
#   user  as an unprivileged user: one made with useradd (and removed
#         again) when run as root, else the user running it
#   root  as root; skipped (77) when not root
set -euo pipefail
source_dir=$(cd "$1" && pwd)
as=$2

skip() {
  echo "setup_test: skipped: $*"
  exit 77
}

work=$(mktemp -d)
user=
cleanup() {
  [[ -z $user ]] || userdel "$user" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
# A copy, so that the user may run it wherever the checkout lies.
mkdir -m 755 "$work/scripts"
setup=$work/scripts/setup.sh
install -m 755 "$source_dir/scripts/setup.sh" "$setup"

run_as=()
case $as in
  root)
    [[ $(id -u) -eq 0 ]] || skip "the root cases need root"
    ;;
  user)
    if [[ $(id -u) -eq 0 ]]; then
      command -v useradd >/dev/null || skip "no useradd to make a user"
      command -v setpriv >/dev/null || skip "no setpriv to become the user"
      user=mirolaz-setup-$$
      useradd --no-create-home --no-user-group --gid nogroup \
        --shell /usr/sbin/nologin "$user" 2>"$work/useradd.log" || {
        cat "$work/useradd.log"
        user=
        skip "useradd could not make a user"
      }
      run_as=(setpriv --reuid="$user" --regid=nogroup --clear-groups)
    fi
    ;;
  *)
    echo "usage: $0 SOURCE_DIR user|root" >&2
    exit 2
    ;;
esac

# The tools the script itself uses, and nothing else.
tools=$work/tools
mkdir "$tools"
for tool in bash env sed grep id; do
  ln -s "$(command -v "$tool")" "$tools/$tool"
done

# Stand-ins. dpkg-query knows every package as installed but those in
# STUB_MISSING; apt-get and sudo write what they were asked to STUB_LOG.
stubs=$work/stubs
mkdir "$stubs"
cat >"$stubs/dpkg-query" <<'EOF'
#!/usr/bin/env bash
package=${!#}
for missing in $STUB_MISSING; do
  [[ $package == "$missing" ]] && { echo -n "unknown ok not-installed"; exit 1; }
done
echo -n "install ok installed"
EOF
cat >"$stubs/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $* (uid $(id -u))" >>"$STUB_LOG"
EOF
cat >"$stubs/sudo.refusing" <<'EOF'
#!/usr/bin/env bash
echo "sudo $*" >>"$STUB_LOG"
echo "Sorry, user $(id -un 2>/dev/null || id -u) may not run sudo on this host." >&2
exit 1
EOF
cat >"$stubs/sudo.working" <<'EOF'
#!/usr/bin/env bash
echo "sudo $*" >>"$STUB_LOG"
[[ $1 == -v ]] && exit 0
exec "$@"
EOF
chmod 755 "$stubs"/*

# A PATH of the tools and the stand-ins asked for.
path_with() {  # path_with NAME... -> prints the folder
  local dir
  dir=$(mktemp -d "$work/path.XXXX")
  chmod 755 "$dir"
  local stub
  for stub in "$@"; do
    ln -s "$stubs/$stub" "$dir/${stub%%.*}"
  done
  echo "$dir:$tools"
}

# shellcheck source=checks.bash
source "$(dirname "$0")/checks.bash"

# One case: runs the script with that PATH and environment and checks its
# exit code, what it said and what it asked apt-get and sudo.
#   case_of NAME CODE PATH_STUBS ENV EXPECT_OUT REFUSE_OUT EXPECT_LOG REFUSE_LOG
# EXPECT_* are extended regular expressions that must match; REFUSE_* must
# not match ("" for none).
case_of() {
  local name=$1 code=$2 stubs_wanted=$3 environment=$4
  local expect_out=$5 refuse_out=$6 expect_log=$7 refuse_log=$8
  echo "$name"
  local log=$work/$name.log out=$work/$name.out
  : >"$log"
  chmod 666 "$log"
  local path status=0
  # shellcheck disable=SC2086 # the stand-ins' names, split on purpose
  path=$(path_with $stubs_wanted)
  # shellcheck disable=SC2086 # KEY=VALUE words
  "${run_as[@]}" env -i PATH="$path" HOME="$work" STUB_LOG="$log" \
    STUB_MISSING="libsdl2-dev hershey-fonts-data" $environment \
    "$setup" build >"$out" 2>&1 </dev/null || status=$?
  sed 's/^/    | /' "$out"
  check "exit code $code (was $status)" test "$status" -eq "$code"
  [[ -z $expect_out ]] || check "says /$expect_out/" grep -qE -- "$expect_out" "$out"
  [[ -z $refuse_out ]] || check "does not say /$refuse_out/" \
    bash -c '! grep -qE -- "$1" "$2"' _ "$refuse_out" "$out"
  [[ -z $expect_log ]] || check "asked /$expect_log/" grep -qE -- "$expect_log" "$log"
  [[ -z $refuse_log ]] || check "did not ask /$refuse_log/" \
    bash -c '! grep -qE -- "$1" "$2"' _ "$refuse_log" "$log"
}

ask="apt-get install --no-install-recommends libsdl2-dev hershey-fonts-data"
# Each missing package named once, in the command to ask for.
said_once="^    $ask\$"
if [[ $as == user ]]; then
  echo "As uid $("${run_as[@]}" id -u)"
  case_of no_sudo 1 "dpkg-query apt-get" "" \
    "$said_once" "command not found" "" "apt-get"
  check "no_sudo: says there is no sudo" grep -q "there is no sudo" "$work/no_sudo.out"
  check "no_sudo: names the switch" grep -q "MIROLAZ_SKIP_SETUP=1" "$work/no_sudo.out"
  case_of sudo_refuses 1 "dpkg-query apt-get sudo.refusing" "" \
    "$said_once" "Sorry, user" "^sudo -v" "apt-get"
  case_of sudo_installs 0 "dpkg-query apt-get sudo.working" "" \
    "Installing: libsdl2-dev hershey-fonts-data" "" \
    "apt-get .*install -y -q --no-install-recommends libsdl2-dev hershey-fonts-data" ""
  check "sudo_installs: apt-get went through sudo" \
    grep -q "^sudo .*apt-get .*install" "$work/sudo_installs.log"
  case_of nothing_missing 0 "dpkg-query apt-get" "STUB_MISSING=" \
    "" "." "" "."
  case_of switched_off 0 "dpkg-query apt-get" "MIROLAZ_SKIP_SETUP=1" \
    "" "." "" "."
  case_of no_dpkg 0 "apt-get" "" \
    "no dpkg here.*cmake g\+\+ make .*libsdl2-dev" "" "" "."
else
  case_of root_installs 0 "dpkg-query apt-get" "" \
    "Installing: libsdl2-dev hershey-fonts-data" "" \
    "^apt-get .*install -y -q --no-install-recommends libsdl2-dev hershey-fonts-data \(uid 0\)$" "sudo"
  check "root_installs: updates the lists first" \
    test "$(head -n 1 "$work/root_installs.log" | grep -c ' update ')" -eq 1
  case_of root_no_dpkg 0 "apt-get" "" "no dpkg here" "" "" "."
fi

finish setup_test
