"""A message's MIME tree as Python's email package reads it, for the tests.

usage: mail_tree.py FILE    prints the tree of the message in FILE as one line of JSON
"""
import email
import email.policy
import json
import sys


def describe(part):
    node = {"type": part.get_content_type(), "headers": [[k, v] for k, v in part.items()]}
    if part.is_multipart():
        node["parts"] = [describe(p) for p in part.get_payload()]
    else:
        payload = part.get_payload(decode=True) or b""
        node["body"] = payload.hex() if part.get_content_maintype() == "image" else payload.decode("latin-1")
    return node


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as file:
        print(json.dumps(describe(email.message_from_binary_file(file, policy=email.policy.compat32))))
