#!/usr/bin/env bash
# Sourced by the benchmark scripts: generate N FILE [K] writes a filing of N lines to FILE.

# A filing of N lines: the header, four 01 cards, the rest 02 cards; about 2% carry a rule error
# (a wrong shareholder ID). A third argument K gives every K-th card a wrong ID instead (1: all,
# 0: none).
generate() {
  gawk -v n="$1" -v every="${3:-50}" 'BEGIN {
    ORS = "\r\n"
    print "76397250|A000000|樂筆科技股份有限公司|A|03|1|1|財務部|王小明|李大同|02-23456789|臺北市中正區忠孝西路一段1號|02-23456780"
    for (i = 1; i <= 4; i++) printf "76397250|%07d|1|%02d|低功耗感測晶片專利第%d項|經授字第11400012345號|113|1|114\r\n", i, i, i
    for (i = 5; i < n; i++) {
      id = (every > 0 && i % every == 0) ? "A123456788" : "A123456789"
      printf "76397250|%07d|2|%02d|陳美玲|%s|0|12.5|10000|125000|1|10000|0|1|00012345|||\r\n", i, (i % 4) + 1, id
    }
  }' > "$2"
}
