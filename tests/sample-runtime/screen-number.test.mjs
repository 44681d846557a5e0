// The audience screens' numbers: which number an address gives, which number the presenter
// page gives the next window, and how long a page shows its number.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  createScreenBadge, lowestFreeScreen, screenNumberFrom,
} from '../../sample-runtime/dist/js/screen-number.js';

test('the screen number comes from the address, when it is one of 1 to 999', () => {
  const cases = [
    ['?screen=2', 2],
    ['?screen=12&x=1', 12],
    ['?screen=999', 999],
    ['', null],
    ['?screen=', null],
    ['?screen=0', null],
    ['?screen=02', null],
    ['?screen=-1', null],
    ['?screen=2.5', null],
    ['?screen=1000', null],
    ['?screen=two', null],
    ['?screen=%F0%9F%93%BA', null],
  ];
  for (const [search, expected] of cases) assert.equal(screenNumberFrom(search), expected, search);
});

test('a new audience window gets the lowest number no open screen shows', () => {
  const cases = [
    [[], 1],
    [[1, 2], 3],
    [[2, 3], 1], // screen 1's window was closed: the next window takes its place
    [[3, 1], 2],
    [[1, 1, 2], 3],
  ];
  for (const [taken, expected] of cases) assert.equal(lowestFreeScreen(taken), expected, JSON.stringify(taken));
});

test('the page shows its number for four seconds at a time, each key press showing it again', (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const element = { textContent: '', hidden: true };
  const show = createScreenBadge(element, 2);
  assert.deepEqual(element, { textContent: 'Screen 2', hidden: true });

  show(); // as the page opens
  t.mock.timers.tick(3999);
  assert.equal(element.hidden, false);
  t.mock.timers.tick(1);
  assert.equal(element.hidden, true);

  show(); // a key press
  t.mock.timers.tick(3000);
  show(); // another one starts the four seconds again
  t.mock.timers.tick(3999);
  assert.equal(element.hidden, false);
  t.mock.timers.tick(1);
  assert.equal(element.hidden, true);
});
