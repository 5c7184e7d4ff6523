# cmake -DINPUT=<file> -DOUTPUT=<file> -P EmbedBytes.cmake: the input's bytes as a C++ list of
# numbers ("0x6d,0x6d,..."), sixteen to a line, for an array initialiser.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," list "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" list "${list}")
file(WRITE "${OUTPUT}" "${list}\n")
