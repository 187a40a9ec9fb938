#!/usr/bin/env python3
"""scripts/include-graph on small trees: a clean one passes, each kind of include against the
floors fails and is named."""

import os
import subprocess
import sys
import tempfile

SCRIPT = sys.argv[1]

CASES = [
    # (name, {path: text}, expected exit code, text the output must hold)
    ("clean", {"src/game/flow/A.h": '#include "game/shared/B.h"\n#include "platform/core/C.h"\n',
               "src/platform/scene/D.h": '#include "platform/core/E.h"\n'}, 0,
     "no include runs against the floors"),
    ("game folder includes one above it", {"src/game/units/A.cpp": '#include "game/crowd/T.h"\n'}, 1,
     "game/units -> game/crowd (1)"),
    ("platform module includes one above it", {"src/platform/scene/A.cpp": '#include "platform/render/R.h"\n'}, 1,
     "platform/scene -> platform/render (1)"),
    ("platform includes the game", {"src/platform/core/A.h": '#include "game/shared/S.h"\n'}, 1,
     "platform/core -> game/shared (1)"),
    ("folder without a floor", {"src/game/misc/A.h": '#include "game/shared/S.h"\n'}, 1,
     "game/misc: folder has no floor"),
]

failed = 0
for name, files, code, text in CASES:
    with tempfile.TemporaryDirectory(prefix="tt-include-graph-") as root:
        for path, body in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(body)
        run = subprocess.run([sys.executable, SCRIPT, "--strict-platform", root], capture_output=True, text=True)
        if run.returncode != code or text not in run.stdout:
            failed += 1
            print(f"FAIL {name}: exit {run.returncode} (want {code}), output:\n{run.stdout}{run.stderr}")
        else:
            print(f"ok   {name}")
sys.exit(1 if failed else 0)
