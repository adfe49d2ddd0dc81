#include "app/startup.h"

int main(int argc, char** argv) {
    return rk::RunRK40Win(argc, argv);
}
