// Put at the top of the benchmarked page's head. It reports to the page's service when the
// page's first script runs, and once the loaded page has been given a frame.
const report = (event) => fetch(`${location.origin}/__bench/${event}`, { method: 'POST', keepalive: true });
report('first-script');
addEventListener('load', () => requestAnimationFrame(() => setTimeout(() => report('shown'))));
