# Checks JSON Schemas, and values against them, with Debian's python3-jsonschema (draft 2020-12,
# the "uuid" format asserted) for the catalog tests: it writes "port" when it is ready, waits for
# "cases.json" ({"cases": [{"schema", optional "instance"}]}) and writes "verdicts.json", one text
# per case: "bad schema: ..." for a schema that is not valid, else "" when the value validates
# (or no value was given), otherwise the validator's first message.
import json
import os
import sys
import time

import jsonschema

folder = sys.argv[1]
with open(os.path.join(folder, "port.tmp"), "w") as port:
    port.write("1")
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))

cases_path = os.path.join(folder, "cases.json")
while not os.path.exists(cases_path):
    time.sleep(0.01)
with open(cases_path) as cases_file:
    cases = json.load(cases_file)["cases"]

verdicts = []
for case in cases:
    try:
        jsonschema.Draft202012Validator.check_schema(case["schema"])
    except jsonschema.exceptions.SchemaError as error:
        verdicts.append("bad schema: " + error.message)
        continue
    if "instance" not in case:
        verdicts.append("")
        continue
    validator = jsonschema.Draft202012Validator(
        case["schema"], format_checker=jsonschema.Draft202012Validator.FORMAT_CHECKER)
    errors = sorted(validator.iter_errors(case["instance"]), key=lambda e: list(e.path))
    verdicts.append(errors[0].message if errors else "")

with open(os.path.join(folder, "verdicts.json.tmp"), "w") as out:
    json.dump(verdicts, out)
os.rename(os.path.join(folder, "verdicts.json.tmp"), os.path.join(folder, "verdicts.json"))
