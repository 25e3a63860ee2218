# Shared by the scripts here: installs Debian packages that are missing
# (need_packages PACKAGE...), Debian's Emscripten (need_emscripten) and the
# web page's npm packages (need_web_packages [--tests]); sets up the wine
# prefix of the Windows build (need_wine_prefix) and ends its processes
# (end_wine_prefix); prints the scripted session that a program is given
# on a pipe (piped_session).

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
# --tests also what drives and checks the browser tests: puppeteer-core and
# axe-core from npm, and Debian's Chromium.
need_web_packages()
{
    command -v npm >/dev/null || need_packages npm
    if [ "${1:-}" = --tests ]; then
        need_packages chromium firefox-esr
        [ -d web/node_modules/puppeteer-core ] && [ -d web/node_modules/axe-core ] \
            && [ -d web/node_modules/lighthouse ] \
            || (cd web && npm ci --no-audit --no-fund)
    else
        [ -d web/node_modules/@xterm/xterm ] || (cd web && npm ci --omit=dev --no-audit --no-fund)
    fi
}

# Installs Debian's Emscripten when missing and lets its tools find their
# JavaScript modules (acorn) through node's module path, where a node that
# is not Debian's own does not look.
need_emscripten()
{
    need_packages emscripten
    export NODE_PATH=/usr/share/nodejs
}

# Exports WINEPREFIX, a wine prefix of the Windows build's own
# (build-windows/wine), WINEDEBUG, which keeps only the line that names a
# crash (err:seh), and WINEDLLOVERRIDES, which leaves wine's crash debugger
# out. The prefix is set up the first time, with no crash debugger and no
# crash dialog, so that a crashing process ends at once instead of hanging
# every later process of the prefix behind a debugger that never ends. A
# throw-away program then shows that the prefix is healthy; one that does
# not end within 30 s means its services died: the prefix is made anew,
# twice at most.
need_wine_prefix()
{
    export WINEPREFIX="$PWD/build-windows/wine"
    export WINEDEBUG=-all,err+seh
    export WINEDLLOVERRIDES=winedbg.exe=d
    mkdir -p build-windows
    local try
    for try in 1 2 3; do
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
            /usr/lib/wine/wineserver64 --wait 2>/dev/null || true
            # An empty debugger command: wine starts none for a crash.
            /usr/lib/wine/wine64 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
                /v Debugger /t REG_SZ /d '' /f >/dev/null 2>&1 || true
            /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' \
                /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
            /usr/lib/wine/wineserver64 --wait 2>/dev/null || true
        fi
        if timeout 30 /usr/lib/wine/wine64 cmd /c exit 0 </dev/null >/dev/null 2>&1; then
            return 0
        fi
        echo "need_wine_prefix: a throw-away program did not end within 30 s in $WINEPREFIX; setting it up again" >&2
        /usr/lib/wine/wineserver64 -k 2>/dev/null || true
        rm -rf "$WINEPREFIX"
    done
    echo "need_wine_prefix: no healthy wine prefix after three tries in $WINEPREFIX (a program started there never ends)" >&2
    return 1
}

# Ends every wine process of the prefix need_wine_prefix set up, if it
# did (for a trap on EXIT).
end_wine_prefix()
{
    [ -n "${WINEPREFIX:-}" ] || return 0
    /usr/lib/wine/wineserver64 -k 2>/dev/null || true
}

# A whole session for kopfrechnen on a pipe: the menu key a, ten answers,
# the rating closed by the rest of the last answer line, the menu key e.
piped_session()
{
    printf 'a%s\ne' "$(printf '%s\n' 1 2 3 4 5 6 7 8 9 10)"
}
