// A shared object of another kind: it loads, but it is no backend.
extern "C" __attribute__((visibility("default"))) int not_a_backend_answer(void) { return 42; }
