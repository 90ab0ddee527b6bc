# Where Debian's python3 looks for packages under an install prefix: /usr holds the system's
# packages in lib/python3/dist-packages, /usr/local those installed by hand in the versioned
# lib/python3.X/dist-packages. Under any other prefix the package goes to lib/python3.X/
# site-packages, which for ~/.local is the user site of every Python 3.X, and elsewhere is the
# folder to put on PYTHONPATH.
function(trel_python_install_dir out prefix version)
  get_filename_component(prefix "${prefix}" ABSOLUTE)
  if(prefix STREQUAL "/usr")
    set(dir lib/python3/dist-packages)
  elseif(prefix STREQUAL "/usr/local")
    set(dir lib/python${version}/dist-packages)
  else()
    set(dir lib/python${version}/site-packages)
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()
