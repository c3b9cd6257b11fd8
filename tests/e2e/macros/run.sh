#!/usr/bin/env bash
# Statement scripts that run the macro files of files/lib through the test host, by the driver of
# the statement scripts.
exec bash "$(dirname "$0")/../statements/run.sh" "$@"
