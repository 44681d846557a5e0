#!/bin/sh
# A caption service that floods one of its output streams with $2 MiB and ends:
#   stderr:       NUL bytes on standard error, then the announcement of port 5173;
#   stderr-lines: 80-byte lines of text on standard error, then the announcement;
#   stdout:       NUL bytes on standard output, one line without LF that announces nothing;
#   announcement: one announcement line without LF, port 5173 after that many leading zeros.
count=$(($2 * 1048576))
case "$1" in
stderr)
    head -c "$count" /dev/zero >&2
    printf 'Presentation computer: http://localhost:5173\n'
    ;;
stderr-lines)
    yes 'caption service: a line of the kind a service writes to standard error, 80 bytes' | head -c "$count" >&2
    printf 'Presentation computer: http://localhost:5173\n'
    ;;
stdout)
    head -c "$count" /dev/zero
    ;;
announcement)
    printf 'Presentation computer: http://localhost:'
    head -c "$count" /dev/zero | tr '\0' 0
    printf 5173
    ;;
esac
