#!/usr/bin/env bash
# The include check on a copy of the sources: the copy as it is passes; each
# forbidden include planted in it, one at a time, fails the check with a line
# naming the file, the line and the rule. Every case reports.
#   check-includes-test.sh <scripts/check-includes> <source folder>
set -uo pipefail
check="$1"
source="$2"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT

for folder in platform core services playback shell uikit pages Classes downloads editions fixtures; do
  [ -d "$source/$folder" ] && cp -R "$source/$folder" "$copy/"
done

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

out="$(bash "$check" "$copy" 2>&1)"
[ $? -eq 0 ] || fail "the unchanged copy: $out"

# file | line to plant | what the report must say
cases='
core/RuntimeSettings.cpp|#include "services/NSUrlRequestFactory.h"|core may not include services
core/EpgDO.h|#include "uikit/YoxLogos.h"|core may not include uikit
services/ChannelsAPIService.cpp|#include "uikit/YoxLogos.h"|services may not include uikit
services/BaseManager.h|#include "shell/SettingsViewController.h"|services may not include shell
shell/main.cpp|#include "fixtures/ContentService.h"|shell may not include fixtures
uikit/YoxLogos.cpp|#include "tests/support/RadioTest.h"|uikit may not include tests
platform/ui/Application.cpp|#include "media/RemoteCommandCenter.h"|platform/ui may not include platform/media
platform/ui/View.h|#include "net/HttpClient.h"|platform/ui may not include platform/net
platform/base/Value.h|#include "core/ChannelDO.h"|platform/base may not include core
platform/net/URL.cpp|#include "services/APISupport.h"|platform/net may not include services
fixtures/ContentService.cpp|#include "core/RuntimeSettings.h"|fixtures may not include core
core/ChannelDO.cpp|#include <nlohmann/json.hpp>|core may not include the third-party header <nlohmann/json.hpp>
platform/ui/Label.cpp|#include <pango/pangocairo.h>|platform/ui may not include the third-party header <pango/pangocairo.h>
platform/base/Value.h|#include <nlohmann/json.hpp>|the header may not include the third-party header <nlohmann/json.hpp>
'

while IFS='|' read -r file planted expected; do
  [ -n "$file" ] || continue
  target="$copy/$file"
  if [ ! -f "$target" ]; then
    fail "$file: no such file in the copy"
    continue
  fi
  cp "$target" "$target.orig"
  printf '%s\n' "$planted" >>"$target"
  line="$(wc -l <"$target" | tr -d ' ')"
  out="$(bash "$check" "$copy" 2>&1)"
  status=$?
  mv "$target.orig" "$target"
  if [ $status -ne 1 ]; then
    fail "$file with $planted: the check ended with $status, not 1: $out"
  elif ! printf '%s\n' "$out" | grep -qF "$file:$line: $expected"; then
    fail "$file with $planted: no line \"$file:$line: $expected\" in: $out"
  elif [ "$(printf '%s\n' "$out" | grep -c ': .* may not include ')" -ne 1 ]; then
    fail "$file with $planted: other lines besides the planted one: $out"
  else
    echo "ok: $file:$line: $expected"
  fi
done <<<"$cases"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
