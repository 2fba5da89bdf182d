#!/bin/bash
# Draws docs/architecture.svg: the libraries and programs of the build and which links which,
# from CMake's own target graph (cmake --graphviz). Each library is labelled with the folder
# its include directory exposes. Needs graphviz (dot).
# Usage: tools/draw_architecture.sh [OUTPUT.svg]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$source_dir/docs/architecture.svg}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$work/build" -G Ninja -DKIVO_BUILD_TESTS=OFF \
      --graphviz="$work/targets.dot" >/dev/null
python3 - "$work/targets.dot" "$work/build/layers" >"$work/layers.dot" <<'PYTHON'
import os, re, sys

dot_file, layers_dir = sys.argv[1], sys.argv[2]
nodes, edges = {}, []
for line in open(dot_file, encoding="utf-8"):
    node = re.match(r'\s*"(node\d+)" \[ label = "([^"]+)"', line)
    edge = re.match(r'\s*"(node\d+)" -> "(node\d+)"', line)
    if node:
        nodes[node.group(1)] = node.group(2)
    elif edge:
        edges.append((edge.group(1), edge.group(2)))

def folder_of(target):
    """The folder a library's include directory exposes, from its link in the build tree."""
    root = os.path.join(layers_dir, target)
    for path, dirs, files in os.walk(root):
        for name in dirs + files:
            if os.path.islink(os.path.join(path, name)):
                return os.path.relpath(os.path.join(path, name), root) + "/"
    return None

kept = {}
for node, target in nodes.items():
    folder = folder_of(target)
    if folder:
        kept[node] = (target, folder, "box")
    elif target in ("KIVO", "KIVO_GUI"):
        kept[node] = (target, "program", "ellipse")
print('digraph layers {\n  rankdir = TB;\n  node [fontname = "Helvetica", fontsize = 11];')
for node, (target, folder, shape) in sorted(kept.items()):
    print(f'  {node} [label = "{target}\\n{folder}", shape = {shape}];')
for source, target in sorted(set(edges)):
    if source in kept and target in kept:
        print(f"  {source} -> {target};")
print("}")
PYTHON
dot -Tsvg "$work/layers.dot" -o "$output"
[ -z "${KIVO_ARCHITECTURE_PNG:-}" ] || dot -Tpng "$work/layers.dot" -o "$KIVO_ARCHITECTURE_PNG"
echo "Wrote $output"
