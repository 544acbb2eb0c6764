"""The report the packaging checks end with: one FAIL block per step that
found problems, then a count line; the exit status to return."""


def report(results):
    """results: (step name, list of problem texts) pairs. Prints the report
    and returns 1 when any step found a problem, otherwise 0."""
    failed = 0
    for name, problems in results:
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0
