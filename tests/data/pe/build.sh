#!/bin/sh
# Rebuilds the 32- and 64-bit resource-only DLLs from strings.rc with the LLVM tools
# (llvm-rc, lld-link); no Windows toolchain needed. Run from this directory.
set -e
RC=${RC:-llvm-rc}
LINK=${LINK:-lld-link}
"$RC" /c 1252 /fo strings.res strings.rc
"$LINK" /nologo /dll /noentry /machine:x86 /out:strings32.dll strings.res
"$LINK" /nologo /dll /noentry /machine:x64 /out:strings64.dll strings.res
rm -f strings.res strings32.lib strings64.lib
