#!/bin/sh
# pch-host-compile.sh COMPILER ARGS...: compiles a precompiled header's host
# (PrecompiledHeaders.cmake) with the header an earlier build made removed first. Left where the
# compile writes it (-o), GCC would read it in making the new one and ccache would hash it, so a
# header made again after a change of flags would miss the cache, and so would every file
# compiled with it.
previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && rm -f "$argument"
  previous=$argument
done
exec "$@"
