// Work that runs once at a time: a call while it runs is passed over, so a double click on Save
// saves once. `onBusy` hears true when it starts and false when it has ended, however it ended.
export function oneAtATime(onBusy) {
  let running = false;
  return async function run(work) {
    if (running) return;
    running = true;
    onBusy(true);
    try {
      await work();
    } finally {
      running = false;
      onBusy(false);
    }
  };
}
