"""url-inspect prints one JSON object per input line: the URL's parts, or its failure."""

import json
import subprocess
import sys

inspect = sys.argv[1]
lines = [
    "http://0x7f.0.0.1:8080/a/../b",
    "blob:http://127.0.0.1:5173/x",
    "../c?q#f\thttp://User:pw@example.org/a/b",
    "http://exa mple.org/",
    "x\tnot a base",
]
result = subprocess.run([inspect], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
objects = [json.loads(line) for line in result.stdout.splitlines()]

def parts(input, href, origin, protocol, username, password, host, hostname, port, pathname, search, hash):
    return dict(input=input, href=href, origin=origin, protocol=protocol, username=username, password=password,
                host=host, hostname=hostname, port=port, pathname=pathname, search=search, hash=hash)

expected = [
    parts("http://0x7f.0.0.1:8080/a/../b", "http://127.0.0.1:8080/b", "http://127.0.0.1:8080", "http:", "", "",
          "127.0.0.1:8080", "127.0.0.1", "8080", "/b", "", ""),
    parts("blob:http://127.0.0.1:5173/x", "blob:http://127.0.0.1:5173/x", "http://127.0.0.1:5173", "blob:", "", "",
          "", "", "", "http://127.0.0.1:5173/x", "", ""),
    parts("../c?q#f", "http://User:pw@example.org/c?q#f", "http://example.org", "http:", "User", "pw",
          "example.org", "example.org", "", "/c", "?q", "#f"),
    {"input": "http://exa mple.org/", "failure": True},
    {"input": "x", "failure": True},
]
if objects != expected:
    for got, want in zip(objects, expected):
        if got != want:
            print(f"got  {json.dumps(got)}\nwant {json.dumps(want)}")
    print(f"{len(objects)} objects for {len(expected)} lines")
    sys.exit(1)
# The keys come in the documented order.
first_keys = list(json.loads(result.stdout.splitlines()[0]).keys())
if first_keys != list(expected[0].keys()):
    print(f"keys in order {first_keys}")
    sys.exit(1)
