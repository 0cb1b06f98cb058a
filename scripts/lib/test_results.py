#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a run of ctest calls came to, from their JUnit files (ctest --output-junit).

  test_results.py retry HARD_FAILURES JUNIT
      prints, as one ctest -R pattern, the failed tests of JUNIT that may run
      again: all but those named in HARD_FAILURES (a crash or a sanitizer
      report fails for good); prints nothing when none may
  test_results.py summary LABEL JUNIT... [--append FILE]
      one line "LABEL: N passed, M failed, K skipped", then the names of the
      failed, skipped and retried tests. A test met in several files (a retry)
      counts once, as its last run ended; "passed on retry" names those that
      failed first. --append adds "passed failed skipped retried-names" to FILE.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree


def outcomes(path):
    """(name, "passed" | "failed" | "skipped") for each test case of a JUnit file."""
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        sys.exit(f"test_results: cannot read {path}: {error}")
    for case in root.iter("testcase"):
        if case.find("failure") is not None or case.find("error") is not None \
                or case.get("status") == "fail":
            yield case.get("name"), "failed"
        elif case.get("status") == "disabled":
            yield case.get("name"), "skipped"
        elif case.find("skipped") is not None or case.get("status") == "notrun":
            # A test that asked to be skipped; ctest also reports a test that
            # could not run (a failed fixture, a missing program) as skipped.
            skipped = case.find("skipped")
            message = skipped.get("message", "") if skipped is not None else ""
            yield case.get("name"), "skipped" if message.startswith("SKIP_") else "failed"
        else:
            yield case.get("name"), "passed"


def retry(hard_failures_path, junit):
    try:
        with open(hard_failures_path, encoding="utf-8") as f:
            hard = {line.split(":", 1)[0].strip() for line in f if line.strip()}
    except FileNotFoundError:
        hard = set()
    again = [name for name, result in outcomes(junit) if result == "failed" and name not in hard]
    if again:
        print("^(" + "|".join(re.escape(name) for name in again) + ")$")


def summary(label, paths, append_to):
    final, first_failed = {}, set()
    for path in paths:
        for name, result in outcomes(path):
            if name in final and final[name] == "failed":
                first_failed.add(name)
            final[name] = result
    count = {kind: sorted(n for n, r in final.items() if r == kind)
             for kind in ("passed", "failed", "skipped")}
    retried = sorted(n for n in first_failed if final[n] == "passed")
    print(f"{label}: {len(count['passed'])} passed, {len(count['failed'])} failed, "
          f"{len(count['skipped'])} skipped")
    for kind in ("failed", "skipped"):
        if count[kind]:
            print(f"  {kind}: {' '.join(count[kind])}")
    print(f"  passed on retry: {' '.join(retried) if retried else 'none'}")
    if append_to:
        with open(append_to, "a", encoding="utf-8") as f:
            f.write(f"{len(count['passed'])} {len(count['failed'])} {len(count['skipped'])} "
                    f"{','.join(retried)}\n")


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "retry":
        retry(args[1], args[2])
    elif len(args) >= 3 and args[0] == "summary":
        append_to = None
        if "--append" in args:
            i = args.index("--append")
            append_to = args[i + 1]
            args = args[:i] + args[i + 2:]
        summary(args[1], args[2:], append_to)
    else:
        sys.exit(__doc__)


main()
