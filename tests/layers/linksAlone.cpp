// Linked with one folder's library whole (tests/layers/CMakeLists.txt):
// building it is the check, so there is nothing to run.
int main() { return 0; }
