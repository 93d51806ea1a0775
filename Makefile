# Builds one engine program through CMake, as testing frameworks build engines:
#   make EXE=/path/to/engine [PROGRAM=KorvelChess|FastKorvel]
# The programs only (no tests, no tools), optimised, in build-make/.
EXE ?= $(PROGRAM)
PROGRAM ?= KorvelChess
BUILD_DIR ?= build-make

.PHONY: all clean

all:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DKORVEL_BUILD_TESTS=OFF \
	  -DKORVEL_BUILD_TOOLS=OFF
	cmake --build $(BUILD_DIR) --target $(PROGRAM) -j2
	cp $(BUILD_DIR)/$(PROGRAM) $(EXE)

clean:
	rm -rf $(BUILD_DIR)
