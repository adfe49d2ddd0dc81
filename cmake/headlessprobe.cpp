// Linked around one headless static library (whole, every object of it), so
// that the program's dynamic section shows what that library's code needs.
int main() {
    return 0;
}
