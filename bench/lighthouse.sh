#!/usr/bin/env bash
# Lighthouse 12.2.3 against the web page in Debian's Chromium, desktop and mobile: serves SITE_DIR
# on 127.0.0.1 with Python's http.server, runs each form once and prints its four scores and the
# audits that cost performance; the reports go to OUT_DIR. Measured, not tested: no figure here
# passes or fails anything.
#
#   bench/lighthouse.sh [SITE_DIR] [OUT_DIR]    default build/web and build/lighthouse
#
# Lighthouse comes from bench/lighthouse/package-lock.json (npm ci once; 13 wants Node 22).
set -euo pipefail
cd "$(dirname "$0")/.."

site=$(realpath "${1:-build/web}")
out=$(realpath -m "${2:-build/lighthouse}")
[[ -f $site/index.html ]] || {
    echo "lighthouse.sh: no index.html in $site (make web builds it)" >&2
    exit 1
}
tools=bench/lighthouse
if ! cmp -s "$tools/package-lock.json" "$tools/node_modules/.installed-package-lock.json"; then
    (cd "$tools" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
    cp "$tools/package-lock.json" "$tools/node_modules/.installed-package-lock.json"
fi
mkdir -p "$out"

log=$(mktemp)
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
port=
for _ in $(seq 100); do
    port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$log" | head -1)
    [[ -n $port ]] && break
    sleep 0.05
done
[[ -n $port ]] || { echo "lighthouse.sh: http.server did not start" >&2; exit 1; }

# Headless, and nothing of the browser's own reaches out.
flags="--headless=new --no-sandbox --disable-background-networking --disable-component-update"
flags+=" --no-first-run --disable-extensions"
echo "lighthouse.sh: $(lscpu | sed -n 's/^Model name: *//p'), $(chromium --version 2>/dev/null)"
for form in desktop mobile; do
    preset=()
    [[ $form == desktop ]] && preset=(--preset=desktop)
    CHROME_PATH=/usr/bin/chromium "$tools/node_modules/.bin/lighthouse" \
        "http://127.0.0.1:$port/" "${preset[@]}" --quiet --output=json \
        --output-path="$out/$form.json" \
        --chrome-flags="$flags" \
        >/dev/null 2>"$out/$form.log" || true
    # The report is read by node; the script's ${...} are JavaScript's, in single quotes.
    # shellcheck disable=SC2016
    node -e '
        const report = require(process.argv[1]);
        const score = (id) => Math.round(report.categories[id].score * 100);
        const audit = (id) => report.audits[id]?.displayValue ?? "-";
        console.log(`${process.argv[2]}: performance ${score("performance")}, accessibility ` +
          `${score("accessibility")}, best practices ${score("best-practices")}, SEO ` +
          `${score("seo")}; FCP ${audit("first-contentful-paint")}, LCP ` +
          `${audit("largest-contentful-paint")}, TBT ${audit("total-blocking-time")}, CLS ` +
          `${audit("cumulative-layout-shift")}, SI ${audit("speed-index")}`);
        for (const [id, a] of Object.entries(report.audits))
          if (a.score !== null && a.score < 1 && a.scoreDisplayMode !== "informative" &&
              a.scoreDisplayMode !== "manual" && a.scoreDisplayMode !== "notApplicable")
            console.log(`  below full marks: ${id} (${a.score}) ${a.displayValue ?? ""}`);
        const errors = Object.entries(report.audits)
          .filter(([, a]) => a.scoreDisplayMode === "error");
        if (errors.length)
          console.log(`  could not run: ${errors.map(([id]) => id).join(", ")}`);
    ' "$out/$form.json" "$form"
done
