#!/usr/bin/env bash
# Runs the scene program given as $1 on the example and on each broken file,
# from this folder, as expected.txt records it.
cd "$(dirname "$0")"
"$1" scene.xml broken/unknown.xml broken/other-namespace.xml \
  broken/bad-radius.xml broken/text-in-group.xml broken/bad-include.xml \
  broken/escape.xml broken/missing.xml broken/itself.xml broken/undeclared.xml \
  broken/many.xml broken/empty-text.xml broken/absolute.xml \
  broken/duplicate-id.xml broken/unknown-id.xml broken/wrong-type.xml \
  broken/fan-out.xml
