// Builds the demo showcase with the staged program, unpacks the package and plays its own
// assets/ in headless Chromium: the home page must appear with its items and pictures.
// Needs: QM_APP_DIR (the staged application folder) and the npm packages of tests/player.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const playerTests = path.join(here, '..', 'player');
const require = createRequire(path.join(playerTests, 'package.json'));
let chromium;
try {
    ({ chromium } = require('playwright-core'));
} catch (e) {
    console.error(`This test needs the npm packages of the player tests: run "npm ci --prefix ${playerTests}" first.`);
    process.exit(1);
}

const appDir = process.env.QM_APP_DIR;

test('the packaged demo plays its home page from its own assets', async () => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'packaged-demo-'));
    try {
        const apk = path.join(work, 'demo.apk');
        execFileSync(path.join(appDir, 'quillmere'), ['build', path.join(appDir, 'demo', 'demo.xml'), '-o', apk],
            { stdio: ['ignore', 'pipe', 'pipe'] });
        const unpacked = path.join(work, 'package');
        execFileSync('unzip', ['-q', apk, '-d', unpacked]);
        const xml = fs.readFileSync(path.join(unpacked, 'assets', 'showcase.xml'), 'utf8');
        const mainPage = /mainPage="(-?\d+)"/.exec(xml)[1];
        const firstPage = /<Page [^>]*>[\s\S]*?<\/Page>/.exec(xml)[0];
        const itemCount = (firstPage.match(/<Item /g) || []).length;
        assert.ok(itemCount > 0, 'the home page has items');

        const browser = await chromium.launch({
            executablePath: '/usr/bin/chromium', headless: true,
            args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--no-first-run', '--disable-sync',
                '--allow-file-access-from-files', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
        });
        try {
            const page = await browser.newPage({ viewport: { width: 960, height: 540 } });
            await page.goto(pathToFileURL(path.join(unpacked, 'assets', 'player', 'index.html')).href);
            await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
            const shown = await page.evaluate(() => document.getElementById('stage').dataset.page);
            assert.equal(shown, mainPage);
            // Every picture of the page loads from the package's own assets.
            await page.waitForFunction(() => [...document.querySelectorAll('#stage img[src]')]
                .every(img => img.complete), null, { timeout: 20000 });
            const pictures = await page.evaluate(() => [...document.querySelectorAll('#stage img[src]')]
                .map(img => ({ src: img.getAttribute('src'), width: img.naturalWidth })));
            assert.ok(pictures.length > 0, 'the home page shows pictures');
            for (const picture of pictures) {
                assert.ok(picture.width > 0, `${picture.src} did not load`);
            }
            const children = await page.evaluate(() => document.getElementById('stage').children.length);
            assert.ok(children >= itemCount, `expected ${itemCount} items, the stage has ${children} nodes`);
        } finally {
            await browser.close();
        }
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
});
