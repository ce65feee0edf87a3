# Shared by the benchmark scripts (sourced): makes sure hyperfine, ripgrep
# and GNU time are there, installing them as root, else naming them.
missing=()
command -v hyperfine > /dev/null || missing+=(hyperfine)
command -v rg > /dev/null || missing+=(ripgrep)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get > /dev/null; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" > /dev/null
  else
    echo "please install: ${missing[*]}" >&2
    exit 1
  fi
fi
