# Shared by the scripts here: installs Debian packages that are missing
# (need_packages PACKAGE...) and the web page's npm packages
# (need_web_packages [--tests]).

# Runs a command as root: directly when we are root, else through sudo.
as_root()
{
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Installs those of the given Debian packages that are not installed yet.
need_packages()
{
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Installs the web page's npm packages (web/node_modules) when missing. With
# --tests also what drives the browser tests: puppeteer-core from npm and
# Debian's Chromium.
need_web_packages()
{
    command -v npm >/dev/null || need_packages npm
    if [ "${1:-}" = --tests ]; then
        need_packages chromium
        [ -d web/node_modules/puppeteer-core ] || (cd web && npm ci --no-audit --no-fund)
    else
        [ -d web/node_modules/@xterm/xterm ] || (cd web && npm ci --omit=dev --no-audit --no-fund)
    fi
}
