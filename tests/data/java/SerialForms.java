import java.io.*;
import java.util.*;
import javax.swing.*;

// Writes the serialized forms of the reader's tests, each with the strings it holds
// ("class<TAB>field<TAB>value" in <name>.strings, in the order written).
public class SerialForms {
    public static class TwoStrings implements Serializable {
        private static final long serialVersionUID = 1L;
        String title = "Main window";
        String caption = "Hello";
    }
    public static class Numbers implements Serializable {
        private static final long serialVersionUID = 1L;
        float ratio = 1.5f;
        String afterFloat = "after float";
        double amount = 2.25;
        String afterDouble = "after double";
        long count = 7;
        boolean flag = true;
        String last = "last";
    }
    public static class Arrays implements Serializable {
        private static final long serialVersionUID = 1L;
        int[] numbers = {1, 2, 3};
        String[] items = {"One", "Two", null, "Three"};
        String[][] grid = {{"a1", "a2"}, {"b1"}};
        byte[] data = {1, 2, 3, 4, 5};
        Object[] mixed = {"mixed text", Integer.valueOf(5), new char[] {'x', 'y'}};
    }
    public enum Colour { RED, GREEN }
    public static class WithEnum implements Serializable {
        private static final long serialVersionUID = 1L;
        Colour colour = Colour.GREEN;
        String label = "Colour";
        Colour again = Colour.GREEN;
    }
    public static class LongText implements Serializable {
        private static final long serialVersionUID = 1L;
        String text;
        String tail = "tail";
    }
    public static class Outside implements Externalizable {
        private static final long serialVersionUID = 1L;
        public Outside() {}
        public void writeExternal(ObjectOutput out) throws IOException {
            out.writeInt(42);
            out.writeUTF("written by writeUTF");
            out.writeObject("external object");
        }
        public void readExternal(ObjectInput in) throws IOException {}
    }
    public static class HoldsOutside implements Serializable {
        private static final long serialVersionUID = 1L;
        Outside part = new Outside();
        String after = "after external";
    }
    public static class OwnData implements Serializable {
        private static final long serialVersionUID = 1L;
        String name2 = "field text";
        private void writeObject(ObjectOutputStream out) throws IOException {
            out.defaultWriteObject();
            out.writeInt(3);
            out.writeObject("extra text");
        }
    }
    public static class Base implements Serializable {
        private static final long serialVersionUID = 1L;
        String baseText = "from base";
    }
    public static class Derived extends Base {
        private static final long serialVersionUID = 1L;
        String derivedText = "from derived";
    }

    public static class Handler implements java.lang.reflect.InvocationHandler, Serializable {
        private static final long serialVersionUID = 1L;
        String message = "from the handler";
        public Object invoke(Object proxy, java.lang.reflect.Method m, Object[] args) { return null; }
    }

    static PrintWriter strings;

    static void write(String name, Object... objects) throws IOException {
        try (ObjectOutputStream out = new ObjectOutputStream(new FileOutputStream(name + ".ser"))) {
            for (Object o : objects) out.writeObject(o);
        }
    }

    static void expect(PrintWriter w, String cls, String field, String value) {
        w.println(cls + "\t" + field + "\t" + value);
    }

    static PrintWriter list(String name) throws IOException {
        return new PrintWriter(new OutputStreamWriter(new FileOutputStream(name + ".strings"), "UTF-8"));
    }

    public static void main(String[] args) throws Exception {
        String p = SerialForms.class.getName() + "$";
        write("twostrings", new TwoStrings(), new TwoStrings());
        try (PrintWriter w = list("twostrings")) {
            expect(w, p + "TwoStrings", "caption", "Hello");
            expect(w, p + "TwoStrings", "title", "Main window");
        }
        write("numbers", new Numbers());
        try (PrintWriter w = list("numbers")) {
            expect(w, p + "Numbers", "afterDouble", "after double");
            expect(w, p + "Numbers", "afterFloat", "after float");
            expect(w, p + "Numbers", "last", "last");
        }
        write("arrays", new Arrays());
        try (PrintWriter w = list("arrays")) {
            expect(w, p + "Arrays", "grid", "a1");
            expect(w, p + "Arrays", "grid", "a2");
            expect(w, p + "Arrays", "grid", "b1");
            expect(w, p + "Arrays", "items", "One");
            expect(w, p + "Arrays", "items", "Two");
            expect(w, p + "Arrays", "items", "Three");
            expect(w, p + "Arrays", "mixed", "mixed text");
        }
        write("enum", new WithEnum());
        try (PrintWriter w = list("enum")) {
            expect(w, p + "WithEnum", "label", "Colour");
        }
        LongText longText = new LongText();
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < 70000; ++i) b.append((char) ('a' + i % 26));
        b.append('\u00e4');
        longText.text = b.toString();
        write("longstring", longText);
        try (PrintWriter w = list("longstring")) {
            expect(w, p + "LongText", "tail", "tail");
            expect(w, p + "LongText", "text", "<70001 characters>");
        }
        write("external", new HoldsOutside());
        try (PrintWriter w = list("external")) {
            expect(w, p + "HoldsOutside", "after", "after external");
            expect(w, p + "Outside", "", "external object");
        }
        write("writeobject", new OwnData(), new Derived());
        try (PrintWriter w = list("writeobject")) {
            expect(w, p + "Base", "baseText", "from base");
            expect(w, p + "Derived", "derivedText", "from derived");
            expect(w, p + "OwnData", "name2", "extra text");
            expect(w, p + "OwnData", "name2", "field text");
        }
        Object proxy = java.lang.reflect.Proxy.newProxyInstance(SerialForms.class.getClassLoader(),
                new Class<?>[] {Runnable.class}, new Handler());
        write("proxy", proxy, "after proxy");
        try (PrintWriter w = list("proxy")) {
            expect(w, "", "", "after proxy");
            expect(w, p + "Handler", "message", "from the handler");
        }
        JPanel panel = new JPanel();
        JLabel label = new JLabel("Customer name");
        label.setToolTipText("The name on the invoice");
        JButton button = new JButton("Save invoice");
        JTextField field = new JTextField("Field text");
        JCheckBox box = new JCheckBox("Paid \u00e4");
        panel.add(label);
        panel.add(button);
        panel.add(field);
        panel.add(box);
        write("panel", panel);
        try (PrintWriter w = list("panel")) {
            expect(w, "javax.swing.AbstractButton", "text", "Paid \u00e4");
            expect(w, "javax.swing.AbstractButton", "text", "Save invoice");
            expect(w, "javax.swing.JLabel", "text", "Customer name");
        }
    }
}
