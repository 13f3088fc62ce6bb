import java.io.*;
import java.util.*;

// Prints what a resource bundle reads from each file named: one "key<TAB>value" line per
// entry, sorted by key, characters outside printable ASCII (and the backslash) as \\uXXXX;
// a file that does not load prints "ERROR <exception class>".
public class PrintBundles {
    static String show(String s) {
        StringBuilder b = new StringBuilder();
        for (char c : s.toCharArray()) {
            if (c < 0x20 || c > 0x7e || c == '\\') b.append(String.format("\\u%04X", (int) c));
            else b.append(c);
        }
        return b.toString();
    }

    public static void main(String[] args) throws Exception {
        for (String name : args) {
            System.out.println("== " + new File(name).getName());
            try (InputStream in = new FileInputStream(name)) {
                PropertyResourceBundle bundle = new PropertyResourceBundle(in);
                TreeSet<String> keys = new TreeSet<>(bundle.keySet());
                for (String key : keys) System.out.println(show(key) + "\t" + show(bundle.getString(key)));
            } catch (Exception e) {
                System.out.println("ERROR " + e.getClass().getName());
            }
        }
    }
}
