#!/bin/sh
# A small report tool to test: the total of each item of a stock list
# ("item,count" lines), one line per item in name order.
awk -F, '{ total[$1] += $2 } END { for (item in total) print item ": " total[item] }' "$1" | sort
