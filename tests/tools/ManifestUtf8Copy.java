package quillmere.tools;

import java.nio.file.Files;
import java.nio.file.Path;

/** Copies a binary XML file with its string pool re-encoded as UTF-8: IN OUT. */
public final class ManifestUtf8Copy {
    private ManifestUtf8Copy() {
    }

    public static void main(String[] args) throws Exception {
        BinaryXml xml = BinaryXml.read(Files.readAllBytes(Path.of(args[0])));
        xml.pool().setUtf8(true);
        Files.write(Path.of(args[1]), xml.write());
    }
}
