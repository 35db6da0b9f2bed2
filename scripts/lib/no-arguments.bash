# Sourced by the scripts that take no arguments, after they define usage:
#   no_arguments NAME "$@"
# answers -h or --help with the usage and status 0, and refuses any other
# argument with status 2 and the usage on standard error, before the script
# installs, builds or starts anything.
no_arguments() {
    local name=$1
    shift
    case ${1:-} in
    -h | --help)
        usage
        exit 0
        ;;
    esac
    if [ $# -gt 0 ]; then
        echo "$name: unknown argument '$1'" >&2
        usage >&2
        exit 2
    fi
}
