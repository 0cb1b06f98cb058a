#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Questions about the PipeWire graph, answered from pw-dump.

  pw_graph.py linked-into PID    node.name of each node linked into the capture
                                 streams of process PID, one a line
  pw_graph.py linked-count PID   how many nodes are linked into them
  pw_graph.py state NODE_NAME    the node's state: suspended, idle, running...
  pw_graph.py streams PID        how many capture streams process PID has
"""
import json
import subprocess
import sys


def graph():
    out = subprocess.run(["pw-dump"], check=True, capture_output=True, text=True).stdout
    return json.loads(out or "[]")


def props(obj):
    return (obj.get("info") or {}).get("props") or {}


def nodes(objects):
    return {o["id"]: o for o in objects if o.get("type") == "PipeWire:Interface:Node"}


def capture_streams(objects, pid):
    # A node names its client; the client names its process.
    clients = {o["id"] for o in objects if o.get("type") == "PipeWire:Interface:Client"
               and str(props(o).get("application.process.id")) == pid}
    return [i for i, o in nodes(objects).items()
            if props(o).get("media.class") == "Stream/Input/Audio"
            and props(o).get("client.id") in clients]


def main():
    cmd, arg = sys.argv[1], sys.argv[2]
    objects = graph()
    if cmd == "streams":
        print(len(capture_streams(objects, arg)))
    elif cmd in ("linked-into", "linked-count"):
        ours = set(capture_streams(objects, arg))
        by_id = nodes(objects)
        sources = {}
        for o in objects:
            info = o.get("info") or {}
            if o.get("type") == "PipeWire:Interface:Link" and info.get("input-node-id") in ours:
                source = by_id.get(info.get("output-node-id"))
                if source:
                    sources[source["id"]] = props(source).get("node.name", "")
        if cmd == "linked-count":
            print(len(sources))
        else:
            print("\n".join(sorted(set(sources.values()))))
    elif cmd == "state":
        for o in nodes(objects).values():
            if props(o).get("node.name") == arg:
                print(o["info"].get("state", ""))
                return 0
        return 1
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
