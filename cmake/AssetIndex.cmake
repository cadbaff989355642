# Writes the asset index of a packed build: every file below ROOT, '/'-separated, sorted, one a
# line (the format eng::assets reads from "AssetIndex.txt" in the assets root).
#
#   cmake -DROOT=assets -DOUT=build/web/AssetIndex.txt -P cmake/AssetIndex.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/*")
list(REMOVE_ITEM files AssetIndex.txt)
list(SORT files)
list(JOIN files "\n" text)
file(WRITE "${OUT}.tmp" "${text}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
