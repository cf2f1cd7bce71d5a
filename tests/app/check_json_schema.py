#!/usr/bin/env python3
"""Checks JSON Lines against the subset of JSON Schema the verify schema uses:
type (with null), enum, required, properties, additionalProperties false, items.
usage: check_json_schema.py SCHEMA < LINES"""
import json
import sys

TYPES = {"object": dict, "array": list, "string": str, "null": type(None)}


def type_ok(value, name):
    if name == "integer":
        return isinstance(value, int) and not isinstance(value, bool)
    return isinstance(value, TYPES[name])


def check(value, schema, where, faults):
    if "type" in schema:
        names = schema["type"] if isinstance(schema["type"], list) else [schema["type"]]
        if not any(type_ok(value, n) for n in names):
            faults.append(f"{where}: {value!r} is not {names}")
            return
    if "enum" in schema and value not in schema["enum"]:
        faults.append(f"{where}: {value!r} not one of {schema['enum']}")
    if isinstance(value, dict):
        for name in schema.get("required", []):
            if name not in value:
                faults.append(f"{where}: {name} missing")
        props = schema.get("properties", {})
        for name, member in value.items():
            if name in props:
                check(member, props[name], f"{where}.{name}", faults)
            elif schema.get("additionalProperties") is False:
                faults.append(f"{where}: {name} is not in the schema")
    if isinstance(value, list) and "items" in schema:
        for i, item in enumerate(value):
            check(item, schema["items"], f"{where}[{i}]", faults)


def main():
    schema = json.load(open(sys.argv[1], encoding="utf-8"))
    faults, count = [], 0
    for n, line in enumerate(sys.stdin, 1):
        if line.strip():
            count += 1
            check(json.loads(line), schema, f"line {n}", faults)
    for f in faults:
        print(f)
    if count == 0:
        print("no JSON lines to check")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
