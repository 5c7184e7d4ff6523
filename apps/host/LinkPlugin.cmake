# cmake -DTARGET=<library> -DLINK=<link> -P LinkPlugin.cmake: a relative symbolic link, so the
# build tree can move.
get_filename_component(dir "${LINK}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(RELATIVE_PATH target "${dir}" "${TARGET}")
file(REMOVE "${LINK}")
file(CREATE_LINK "${target}" "${LINK}" SYMBOLIC)
