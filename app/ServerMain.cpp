// sauria-server: the room service (being written).
int main() { return 0; }
