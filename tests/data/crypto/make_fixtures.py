#!/usr/bin/env python3
"""Writes the crypto fixtures from a second implementation of the formats: hashlib for MD5,
zlib for CRC-32 and the openssl command line for AES-256-CBC (no padding; the PKCS #7
padding is added here). Run from this folder: python3 make_fixtures.py

Values are the built-in defaults of the crypto settings; passwords are ASCII, so their
ANSI bytes are their ASCII bytes."""
import base64
import hashlib
import subprocess
import zlib

HEADER_PASSWORD = "mirk19960823QPV512"
LEGACY_SALT = "HarborLanterns"
KEY_SALT = "GlimmerOakField"
DATA_FILE_PASSWORD = "grovelint"
COMMON_HEAD = "OrchardLamp#14"
VAN = "A23456789"
CREATE_DATE = "20250605093000"  # the fake clock of the tests

PLAIN = ("12345675|114|0|測試公司|1140101\r\n"
         "12345675|01|A001|專利權|1000000\r\n"
         "12345675|02|A001|A123456789|500000\r\n").encode("utf-8")
TABLE = "編號,名稱\r\n001,北區國稅局\r\n002,中區國稅局\r\n".encode("cp950")


def md5(b):
    return hashlib.md5(b).digest()


def crc_text(b):
    return "%08X" % (zlib.crc32(b) & 0xFFFFFFFF)


def aes_key_iv(password):
    key = md5((password + KEY_SALT).encode()).hex().upper().encode("ascii")
    iv = md5(password.encode()[::-1] + KEY_SALT.encode())
    return key, iv


def aes_encrypt(password, data):
    if not data:
        return b""
    n = 16 - len(data) % 16
    padded = data + bytes([n]) * n
    key, iv = aes_key_iv(password)
    return subprocess.run(["openssl", "enc", "-aes-256-cbc", "-nopad", "-nosalt", "-K", key.hex(), "-iv", iv.hex()],
                          input=padded, capture_output=True, check=True).stdout


def container(password, plain, create_date):
    header = ",".join(["1.0", create_date, crc_text(plain), "", "", "", ""])
    field3 = base64.b64encode(aes_encrypt(HEADER_PASSWORD, header.encode("utf-8"))).decode()
    field4 = base64.b64encode(aes_encrypt(password, plain)).decode()
    check = crc_text((field3 + "," + field4).encode("ascii"))
    return ("AES," + check + "," + field3 + "," + field4).encode("ascii")


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def legacy(password, plain):
    q = plain + crc_text(plain).encode()
    n = 16 - len(q) % 16
    m = q + bytes([16 * (n // 10) + n % 10]) * n
    blocks = [m[i:i + 16] for i in range(0, len(m), 16)]
    k1 = md5(password.encode() + LEGACY_SALT.encode())
    k2 = md5(password.encode()[::-1] + LEGACY_SALT.encode())
    iv = md5(m[16:])
    c = [xor(xor(blocks[0], iv), k1)]
    for b in blocks[1:]:
        c.append(xor(xor(b, c[-1]), k1))
    return b"".join(xor(b, k2) if i % 2 == 0 else b for i, b in enumerate(c))


def data_file(password, head, plain, aes):
    if aes:
        key, iv = aes_key_iv(password)
        hexed = lambda s: aes_encrypt(password, s.encode("utf-8")).hex().upper().encode()
        pw_digest, head_digest = md5(hexed(password)), md5(hexed(head))
        body = aes_encrypt(password, plain)
    else:
        pw_digest, head_digest = md5(password.encode()), md5(head.encode())
        body = bytes(b ^ pw_digest[i % 16] for i, b in enumerate(plain))
    rest = xor(head_digest, pw_digest) + body
    return crc_text(rest).encode() + rest


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


write("plain.C01", PLAIN)
write("plain_container.C01", container(VAN, PLAIN, CREATE_DATE))
write("plain_legacy.C01", legacy(VAN, PLAIN))
for n in (55, 56, 58):  # the padding counts 1, 16 and 14
    write("legacy_%d.bin" % n, legacy(VAN, bytes(ord("a") + i % 26 for i in range(n))))
write("table.csv", TABLE)
write("table_aes.dat", data_file(DATA_FILE_PASSWORD, COMMON_HEAD, TABLE, True))
write("table_cbc.dat", data_file(DATA_FILE_PASSWORD, COMMON_HEAD, TABLE, False))
# AES-256-CBC known answers: password, plain hex, cipher hex.
with open("aes_known_answers.txt", "w") as f:
    for password, plain in [("Tulip#Key11", b""), ("Tulip#Key11", b"abc"), ("grovelint", bytes(range(16))),
                            ("A23456789", bytes(range(48))), ("mirk19960823QPV512", b"1.0,x,,,,,")]:
        key, iv = aes_key_iv(password)
        f.write("%s %s %s %s %s\n" % (password, plain.hex() or "-", aes_encrypt(password, plain).hex().upper() or "-",
                                       key.decode(), iv.hex().upper()))
