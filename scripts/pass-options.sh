# Sourced by the scripts of a build-and-test pass (sanitize.sh, arm64.sh):
# reads [--build-only | --tests-only] [folder] into $build, $tests (each
# "yes" or empty) and $dir (the folder, $1 of pass_options by default).
pass_options() {
  local default=$1
  shift
  build=yes tests=yes
  case "${1:-}" in
    --build-only) tests=""; shift ;;
    --tests-only) build=""; shift ;;
  esac
  dir=${1:-$default}
}
