#!/usr/bin/env bash
# Builds the locales the tests need into folder $1, so that no test
# depends on what the machine has installed:
#   all/        ja_JP.eucJP, ja_JP.UTF-8 and de_DE.UTF-8 (a decimal comma)
#   eucjp-only/ ja_JP.eucJP
#   utf8-only/  ja_JP.UTF-8
#   none/       no locale at all
set -euo pipefail
out=$1
mkdir -p "$out/all" "$out/eucjp-only" "$out/utf8-only" "$out/none"
localedef -i ja_JP -f EUC-JP "$out/all/ja_JP.eucJP"
localedef -i ja_JP -f UTF-8 "$out/all/ja_JP.UTF-8"
localedef -i de_DE -f UTF-8 "$out/all/de_DE.UTF-8"
ln -sfn ../all/ja_JP.eucJP "$out/eucjp-only/ja_JP.eucJP"
ln -sfn ../all/ja_JP.UTF-8 "$out/utf8-only/ja_JP.UTF-8"
touch "$out/stamp"
