// Placeholder translation unit until the desktop windows land.
namespace xylo::app {
int placeholder() { return 0; }
}
