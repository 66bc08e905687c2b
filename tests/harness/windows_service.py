"""Windows services under Wine's service manager, as an administrator sees
them with "sc"."""

import time


def sc(wine, *args):
    """Wine's service control program."""
    result = wine.run(wine.system_program("sc.exe"), list(args), timeout=60)
    assert not result.timed_out, result
    return result


def service_state(wine, service):
    """The state name "sc query" reports (RUNNING, STOPPED, ...); None when
    there is no such service."""
    for line in sc(wine, "query", service).stdout.splitlines():
        if "STATE" in line:
            return line.split()[-1]
    return None


def wait_for(condition, timeout=30):
    deadline = time.monotonic() + timeout
    while not condition():
        assert time.monotonic() < deadline, "waited in vain"
        time.sleep(0.1)


def registry_values(wine, key):
    """{name: text} of the values of a registry key as "reg query" prints
    them (the 64-bit view); {} when there is no such key."""
    result = wine.run(wine.system_program("reg.exe"), ["query", key], timeout=60)
    values = {}
    for line in result.stdout.splitlines():
        # "    name    REG_SZ    text": the columns are four spaces apart.
        parts = line.strip().split("    ", 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def service_values(wine, service):
    return registry_values(wine, f"HKLM\\SYSTEM\\CurrentControlSet\\Services\\{service}")

